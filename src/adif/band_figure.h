// The band column of a label: a frequency in MHz as operators write it on a card, from the log's
// FREQ or from the lower edge of its BAND.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torven::adif {

/// The lower edge in MHz, as decimal text, of an ADIF band name ("20m", any case); nullopt for a
/// name that is no band.
std::optional<std::string_view> BandLowerEdge(std::string_view band);

/// The ADIF name of a band in metres written without its unit, as some loggers write BAND ("160"
/// -> "160m", "1.25" -> "1.25m"); nullopt for any other text, "70" among them, as no band in
/// metres is 70 and the figure may mean 70 cm.
std::optional<std::string_view> MetreBandWithoutUnit(std::string_view band);

/// The ADIF band name (lower case) of a frequency in MHz given as decimal text: the band with the
/// highest lower edge at or below it; nullopt for text that is no frequency or lies below them all.
std::optional<std::string_view> BandOfFrequency(std::string_view mhz);

/// The label's band figure for a frequency in MHz given as decimal text, cut and never rounded:
/// one decimal below 10 MHz without a trailing ".0" ("3.7", "7"), whole MHz from 10 to 9999
/// ("14", "1296"), whole GHz with "G" from 10 GHz ("10G", "241G") and THz with one decimal and
/// "T" from 1000 GHz ("7.5T"); "" for text that is no frequency above 0 or beyond 9.9 THz.
std::string BandFigure(std::string_view mhz);

/// The figure a card shows for an ADIF band name ("40m", any case): its lower edge ("7", "144"),
/// but on the microwave bands where operators meet ("70cm" -> "432", "23cm" -> "1296", "3cm" ->
/// "10G"); nullopt for a name that is no band.
std::optional<std::string> BandNameFigure(std::string_view band);

/// The band figure for a band typed by its name ("40M", "2m", "70CM"), as BandNameFigure gives
/// it ("7", "144", "432"); any other text as it is.
std::string TypedBandFigure(std::string_view typed);

}  // namespace torven::adif
