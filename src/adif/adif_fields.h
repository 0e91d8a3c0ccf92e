// The ADIF names and codes the QSL queue reads and writes, each spelt once, in upper case as the
// reader gives every name.
#pragma once

#include <cstddef>
#include <string_view>

namespace torven::adif {

inline constexpr std::string_view kEor = "EOR";  // ends a record
inline constexpr std::string_view kEoh = "EOH";  // ends a header

inline constexpr std::string_view kCall = "CALL";
inline constexpr std::string_view kQsoDate = "QSO_DATE";  // YYYYMMDD
inline constexpr std::string_view kTimeOn = "TIME_ON";    // HHMM or HHMMSS, UTC
inline constexpr std::string_view kFreq = "FREQ";         // MHz
inline constexpr std::string_view kBand = "BAND";
inline constexpr std::string_view kMode = "MODE";
inline constexpr std::string_view kSubmode = "SUBMODE";
inline constexpr std::string_view kRstSent = "RST_SENT";
inline constexpr std::string_view kStationCallsign = "STATION_CALLSIGN";
inline constexpr std::string_view kOperator = "OPERATOR";
inline constexpr std::string_view kQslSent = "QSL_SENT";
inline constexpr std::string_view kQslSentDate = "QSLSDATE";  // YYYYMMDD
inline constexpr std::string_view kQslSentVia = "QSL_SENT_VIA";
inline constexpr std::string_view kQslVia = "QSL_VIA";    // the manager, often in free text
inline constexpr std::string_view kQslRcvd = "QSL_RCVD";  // Y once the station's card is in
inline constexpr std::string_view kDxcc = "DXCC";         // the entity's number

// The digits of a date field (QSO_DATE, QSLSDATE): YYYYMMDD.
inline constexpr std::size_t kDateDigits = 8;

// QSL_SENT codes.
inline constexpr std::string_view kSentYes = "Y";
inline constexpr std::string_view kSentRequested = "R";
inline constexpr std::string_view kSentQueued = "Q";
inline constexpr std::string_view kSentNo = "N";       // no card to send
inline constexpr std::string_view kSentIgnored = "I";  // ignored, invalid

// QSL_RCVD's code of a card received.
inline constexpr std::string_view kRcvdYes = "Y";

// QSL_SENT_VIA codes.
inline constexpr char kViaBureau = 'B';
inline constexpr char kViaDirect = 'D';
inline constexpr char kViaManager = 'M';
inline constexpr std::string_view kViaElectronic = "E";

}  // namespace torven::adif
