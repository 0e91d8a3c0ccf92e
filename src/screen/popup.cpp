// The pop-up window stack over the direct video writer.
#include "screen/popup.h"

#include <algorithm>
#include <new>

#include "process/halt.h"

namespace torven {

// Keeps framed windows as a chain of owning pointers, the newest at the head, while the console's
// global window corners follow the interior of the top one. Opening dims the old top's frame,
// records the caller's state, saves the cells about to be covered, draws the frame and pushes;
// closing runs this backwards. Grow and shrink must stay paired, because frames and saved cells
// cover the full rectangle while callers work inside it.
std::unique_ptr<PopupWindow> PopupTop;

namespace {

std::string_view CutTitle(std::string_view title, std::size_t room) {
  return title.substr(0, std::min(title.size(), room));
}

void DrawTitle(std::string_view title, int width, std::uint8_t attr) {
  // The clamp at 0 keeps a window narrower than two cells from turning into a huge unsigned room.
  std::string_view shown = CutTitle(title, static_cast<std::size_t>(std::max(0, width - 2)));
  int length = static_cast<int>(shown.size());
  // An odd spare cell falls to the right: width 20 and length 5 give column 8, with 7 cells before
  // and 8 after.
  VideoWriteString((width - length) / 2 + 1, 1, shown, attr);
}

void ShrinkWindow() {
  ++WindowTopLeft.column;
  ++WindowTopLeft.row;
  --WindowBottomRight.column;
  --WindowBottomRight.row;
}

// The new window with its caller's context, its title and the screen under its rectangle, which
// must be the current window.
std::unique_ptr<PopupWindow> SaveUnderPopup(const WindowState& caller, std::string_view title,
                                            std::uint8_t titleAttr, std::uint8_t frameAttr) {
  try {
    auto window = std::make_unique<PopupWindow>();
    window->saved = caller;
    window->title = std::string(title);
    window->titleAttr = titleAttr;
    window->frameAttr = frameAttr;
    // Sized first, since the save stops at the buffer's end; a 10 by 5 rectangle needs 100 bytes.
    window->cells.resize(WindowBufferSize());
    VideoSaveWindow(window->cells);
    return window;
  } catch (const std::bad_alloc&) {
    RunError(kHeapOverflow, "OpenPopup", kHeapOverflowText);
  }
}

}  // namespace

void DrawFrame(std::string_view title, const FrameChars& frame, std::uint8_t titleAttr,
               std::uint8_t frameAttr) {
  int width = WindowWidth();
  int height = WindowHeight();
  VideoFillRun(1, 1, 1, frame.TopLeft(), frameAttr);
  VideoFillRun(2, 1, width - 2, frame.Top(), frameAttr);
  VideoFillRun(width, 1, 1, frame.TopRight(), frameAttr);
  DrawTitle(CutTitle(title, kMaxTitle), width, titleAttr);
  for (int row = 2; row < height; ++row) {
    VideoFillRun(1, row, 1, frame.Left(), frameAttr);
    VideoFillRun(width, row, 1, frame.Right(), frameAttr);
  }
  VideoFillRun(1, height, 1, frame.BottomLeft(), frameAttr);
  VideoFillRun(2, height, width - 2, frame.Bottom(), frameAttr);
  VideoFillRun(width, height, 1, frame.BottomRight(), frameAttr);
  ShrinkWindow();
}

void ReframeTop(bool active) {
  if (!PopupTop) return;
  // DrawFrame shrinks the window again, so the interior is unchanged afterwards.
  GrowWindow();
  const PopupWindow& top = *PopupTop;
  if (active)
    DrawFrame(top.title, DoubleFrame, top.titleAttr, top.frameAttr);
  else
    DrawFrame(top.title, SingleFrame, top.frameAttr, top.frameAttr);
}

void OpenPopup(int x1, int y1, int x2, int y2, std::string_view title, std::uint8_t titleAttr,
               std::uint8_t frameAttr) {
  std::string_view kept = CutTitle(title, kMaxTitle);
  ReframeTop(false);
  WindowState caller;
  SaveWindowState(caller);
  SetWindow(x1, y1, x2, y2);
  std::unique_ptr<PopupWindow> window = SaveUnderPopup(caller, kept, titleAttr, frameAttr);
  DrawFrame(window->title, DoubleFrame, titleAttr, frameAttr);
  // The old top moves into the link before PopupTop is overwritten, which would otherwise destroy
  // the stack beneath.
  window->link = std::move(PopupTop);
  PopupTop = std::move(window);
}

void OpenPopup(const ScreenRect& rect, std::string_view title, std::uint8_t titleAttr,
               std::uint8_t frameAttr) {
  OpenPopup(rect.left, rect.top, rect.right, rect.bottom, title, titleAttr, frameAttr);
}

void ClosePopup() {
  if (!PopupTop) return;
  // The saved cells include the frame, so restoring into the interior alone would misplace them.
  GrowWindow();
  VideoRestoreWindow(PopupTop->cells);
  RestoreWindowState(PopupTop->saved);
  std::unique_ptr<PopupWindow> closed = std::move(PopupTop);
  PopupTop = std::move(closed->link);
  closed.reset();
  ReframeTop(true);
}

}  // namespace torven
