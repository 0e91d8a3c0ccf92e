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

constexpr char kFull = 'W';
constexpr std::size_t kDashedDateLength = 8;  // DD-MM-YY

std::string Full(std::size_t room) {
  return std::string(room, kFull);
}

}  // namespace

std::string FullestLabel(const LabelSettings& label, const LabelRoom& room) {
  const std::string call = Full(kHisCallMax);
  const std::string date = Full(kDashedDateLength);
  const std::string time = Full(kTimeMax);
  const std::string band = Full(kBandMax);
  const std::string mode = Full(room.fromLog ? kLogModeMax : kModeMax);
  const std::string rst = Full(kRstMax);
  const std::string rig = Full(decltype(UserProfile::Rig)::kMax);
  const std::string antenna = Full(decltype(UserProfile::Antenna)::kMax);
  const std::string name = Full(decltype(UserProfile::OwnName)::kMax);
  const std::string ownCall = Full(decltype(UserProfile::OwnCall)::kMax);
  LabelShape shape = LabelShapeOf(label);
  std::vector<LabelContact> contacts(std::min(room.contacts, LabelCapacity(shape)),
                                     LabelContact{date, time, band, mode, rst});
  LabelContent content{call, date, time, band, mode, rst, rig, antenna, name, ownCall};
  if (room.fromLog) content.Manager = call;
  if (room.request) content.Request = CardRequest::kPlease;
  if (contacts.size() > 1) content.Contacts = contacts;
  return PrinterInitFor(label) + WriteLabel(content, shape);
}

}  // namespace torven
