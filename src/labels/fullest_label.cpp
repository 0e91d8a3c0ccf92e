// Every field at its room: the widest character fills each, as any does in a fixed-pitch print.
#include "labels/fullest_label.h"

#include <algorithm>
#include <vector>

#include "labels/label_layout.h"
#include "labels/print_job.h"
#include "model/contact_entry.h"
#include "model/user_profile.h"

namespace torven {

namespace {

// Fills the fields with runs of W as long as each may get, then sends them through the layout
// code's own PrinterInitFor and WriteLabel. Lengths come from room where it knows them, else from
// the field's maximum. LabelContent and LabelContact hold only views, so the local strings must
// live until WriteLabel returns.
constexpr char kFull = 'W';
constexpr std::size_t kDashedDateLength = 8;  // DD-MM-YY

std::string Full(std::size_t room) {
  return std::string(room, kFull);
}

}  // namespace

std::string FullestLabel(const LabelSettings& label, const LabelRoom& room) {
  const std::string call = Full(room.call.value_or(kHisCallMax));
  const std::string date = Full(kDashedDateLength);
  const std::string time = Full(kTimeMax);
  const std::string band = Full(kBandMax);
  const std::string mode = Full(room.mode.value_or(room.fromLog ? kLogModeMax : kModeMax));
  const std::string rst = Full(kRstMax);
  const UserProfile* own = room.profile ? &*room.profile : nullptr;
  const std::string rig = Full(own ? own->Rig.size() : decltype(UserProfile::Rig)::kMax);
  const std::string antenna =
      Full(own ? own->Antenna.size() : decltype(UserProfile::Antenna)::kMax);
  const std::string name = Full(own ? own->OwnName.size() : decltype(UserProfile::OwnName)::kMax);
  const std::string ownCall =
      Full(own ? own->OwnCall.size() : decltype(UserProfile::OwnCall)::kMax);
  // With no known length, only a log's labels reserve a manager; 0 leaves it off the call line.
  const std::string manager = Full(room.manager.value_or(room.fromLog ? kHisCallMax : 0));
  LabelShape shape = LabelShapeOf(label);
  // Size F with 12 rows has a capacity of 5, so 20 contacts become 5 lines.
  std::vector<LabelContact> contacts(std::min(room.contacts, LabelCapacity(shape)),
                                     LabelContact{date, time, band, mode, rst});
  LabelContent content{call, date, time, band, mode, rst, rig, antenna, name, ownCall};
  content.Manager = manager;
  // The thanks texts are exactly as long as the please ones, so either stands for both.
  if (room.request) content.Request = CardRequest::kPlease;
  if (contacts.size() > 1) content.Contacts = contacts;
  return PrinterInitFor(label) + WriteLabel(content, shape);
}

}  // namespace torven
