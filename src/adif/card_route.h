// How a card travels beyond the form's six fields: its manager, the station that made the
// contact, when, whether the station's card is in, and its entity, read once from the record.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "adif/adif_reader.h"
#include "model/contact_entry.h"

namespace torven::adif {

// Kept for every queued contact, so its two calls sit in fixed room beside the numbers rather
// than in strings of their own: a long queue costs little beside the log.
class CardRoute {
 public:
  std::uint64_t when = 0;     // QSO_DATE and TIME_ON as the number YYYYMMDDHHMMSS, for ordering
  std::uint16_t dxcc = 0;     // the DXCC field's entity number; 0 without a usable one
  bool cardReceived = false;  // QSL_RCVD Y: the station's card is in
  char sentVia = 0;           // QSL_SENT_VIA B, D or M, upper case; 0 without one of them

  /// The QSL manager's call (code page 437); "" for none.
  std::string_view Manager() const { return {manager_.data(), managerSize_}; }
  /// STATION_CALLSIGN, else OPERATOR, as a label shows a call; "" for none.
  std::string_view Station() const { return {station_.data(), stationSize_}; }
  /// Sets the manager's call, cut to the longest call a label shows.
  void SetManager(std::string_view call) { managerSize_ = Kept(call, manager_); }
  /// Sets the station's call, cut alike.
  void SetStation(std::string_view call) { stationSize_ = Kept(call, station_); }

 private:
  using Call = std::array<char, kHisCallMax>;
  static std::uint8_t Kept(std::string_view call, Call& room) {
    std::size_t size = std::min(call.size(), room.size());
    std::copy_n(call.begin(), size, room.begin());
    return static_cast<std::uint8_t>(size);
  }

  Call manager_{};
  Call station_{};
  std::uint8_t managerSize_ = 0;
  std::uint8_t stationSize_ = 0;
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
