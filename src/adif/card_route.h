// How a card travels beyond the form's six fields: its manager, the station that made the
// contact, when, whether the station's card is in, and its entity, read once from the record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adif/adif_reader.h"

namespace torven::adif {

struct CardRoute {
  std::string manager;        // the QSL manager's call (code page 437); "" for none
  std::string station;        // STATION_CALLSIGN, else OPERATOR, as a label shows a call; "" none
  std::uint64_t when = 0;     // QSO_DATE and TIME_ON as the number YYYYMMDDHHMMSS, for ordering
  bool cardReceived = false;  // QSL_RCVD Y: the station's card is in
  std::uint16_t dxcc = 0;     // the DXCC field's entity number; 0 without a usable one
};

/// The manager's call-sign in a QSL_VIA value, upper case: the value itself when it is one call,
/// else the call after the word "via" ("Direct,BIURO OT-27, QSL via SP3PDO" -> "SP3PDO"); "" when
/// it names none ("BURO", "direct only").
std::string ManagerOfQslVia(std::string_view value);

/// Whether text looks like a call-sign: letters, digits and '/', with a letter and a digit, 3 to
/// 13 characters.
bool LooksLikeCall(std::string_view text);

/// The route of a record's fields.
CardRoute CardRouteOf(const AdifFields& fields);

}  // namespace torven::adif
