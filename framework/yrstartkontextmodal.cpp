// The start context's side of modal dialogs: showing a child context in a
// frame over the page, and the child's return to its parent.
#include <memory>

#include "foundation/yrexception.h"
#include "framework/yrreloadpages.h"
#include "framework/yrstartkontext.h"
#include "framework/yrwidgetmanager.h"
#include "model/yrhtmlelements.h"
#include "model/yrhtmlpage.h"

namespace {
// A dialog's box id is this prefix plus the child's frimoid, so LeaveParent can rebuild it from
// its own frimoid and find its box in the parent's pendingChildId.
const char kBoxPrefix[] = "modalbox";
// The cover's id and genericid are this prefix plus the box id, so _close_box finds both from
// pendingChildId alone.
const char kCoverPrefix[] = "div";
}  // namespace

void YRHTMLStartKontextN::ShowModal(YRHTMLStartKontextN* child, YRHTMLoutHeader& out,
                                    YRHTMLinHeader& in, int32_t atOrigin) {
  // Owned from the first line, so a throw from the null check, ParseGeometry or RequireDocument
  // deletes the child before anything changes.
  std::unique_ptr<YRHTMLStartKontextN> owned(child);
  if (child == nullptr) throw YRException("context must set", __LINE__, "yrstartkontextmodal");
  const YRGeometry window = YRWidgetManager::ParseGeometry(in);
  YRHTML_Document2* page = RequireDocument();

  int32_t top = 0;
  int32_t left = 0;
  // Centred example: pageYOffset 100, windowHeight 800 and boxHeight 300 give top 100 + 400 - 150
  // = 350; with atOrigin set, top and left stay 0.
  if (atOrigin == 0) {
    top = window.pageYOffset + window.windowHeight / 2 - child->boxHeight / 2;
    left = window.pageXOffset + window.windowWidth / 2 - child->boxWidth / 2;
  }
  // From here the response holds the child; the returned id goes into the frame's URL, so the
  // frame's request reaches the child.
  const std::string childId = _hand_over(owned.release(), out);
  const std::string boxId = kBoxPrefix + childId;

  auto* frame = new YRHTML_iframe2("index.html?frimoid=" + childId,
                                   std::to_string(child->boxWidth) + "px",
                                   std::to_string(child->boxHeight) + "px",
                                   "the iframe will be loaded.");
  frame->SetAttribute("id", boxId);
  frame->SetAttribute("genericid", boxId);
  frame->SetAttribute("style", "position: absolute; top: " + std::to_string(top) +
                                   "px; left: " + std::to_string(left) + "px;z-index:2;");
  pendingChildId = boxId;
  _dialogOpen = true;

  // The cover spans the body at the size the browser reported and lies under the frame (z-index 1
  // against 2).
  auto* cover = new YRHTML_div2(kCoverPrefix + boxId);
  cover->SetAttribute("genericid", kCoverPrefix + boxId);
  cover->SetAttribute("style", "position: absolute; top: 0px; left: 0px; width: " +
                                   std::to_string(window.bodyWidth) +
                                   "px; height:" + std::to_string(window.bodyHeight) +
                                   "px; background-color: #ffffff; opacity: 0.6;z-index:1;");
  page->HtmlBody(cover);
  page->HtmlBody(frame);

  ScrollTo(window.pageXOffset, window.pageYOffset);
  // Added once per context, however many dialogs it opens.
  if (!reloadFormAdded) {
    page->HtmlBody(new YRHTMLReloadPost(Name(), GetFrimoID()));
    reloadFormAdded = true;
  }
  out.SetContent(PageText());
  modalChild = child;
}

YRHTMLStartKontextN* YRHTMLStartKontextN::Parent() const {
  if (_parentLink == nullptr) return nullptr;
  // Locked because the parent clears this pointer under the same mutex when it lets its dialogs
  // go.
  std::lock_guard<std::mutex> lock(_parentLink->mutex);
  return _parentLink->context;
}

void YRHTMLStartKontextN::_leave_children() {
  // Each dialog locks this mutex in ReturnToParent and LeaveParent, so this waits for a dialog
  // that is calling the parent at that moment.
  std::lock_guard<std::mutex> lock(_asParent->mutex);
  _asParent->context = nullptr;
}

void YRHTMLStartKontextN::ReturnToParent(YRHTMLinHeader& in, YRHTMLoutHeader& out,
                                         const std::string& result) {
  out.AddDropId(GetFrimoID());
  if (_parentLink != nullptr) {
    // Locks go child first, then parent: a parent never locks its child.
    std::lock_guard<std::mutex> link(_parentLink->mutex);
    // While the link mutex is held, the parent cannot finish _leave_children, so it stays
    // reachable for the whole call.
    if (YRHTMLStartKontextN* parentContext = _parentLink->context) {
      std::lock_guard<std::mutex> lock(parentContext->_queueMutex);
      parentContext->ChildFinished(in, out, result, this);
      return;
    }
  }
  // No parent, or the parent has let go: this context answers its own page, or nothing when it has
  // none.
  if (CurrentPage() != nullptr) out.SetContent(PageText());
}

void YRHTMLStartKontextN::ChildFinished(YRHTMLinHeader&, YRHTMLoutHeader& out,
                                        const std::string&, YRHTMLStartKontextN* child) {
  // Read before _close_box clears it, so the last line does not replace the reload answer with the
  // page text.
  const bool boxOpen = !pendingChildId.empty();
  if (boxOpen && _page != nullptr) {
    _close_box();
    out.SetContent(YRHTMLReloadPostFromChild().ToString());
  }
  // Cleared only for this child: another dialog may already be the modal child.
  if (modalChild == child) modalChild = nullptr;
  if (!boxOpen && _page != nullptr) out.SetContent(PageText());
}

void YRHTMLStartKontextN::LeaveParent() {
  // Same lock order as ReturnToParent: the link mutex first, then the parent's queue mutex.
  if (_parentLink == nullptr) return;
  std::lock_guard<std::mutex> link(_parentLink->mutex);
  YRHTMLStartKontextN* parentContext = _parentLink->context;
  if (parentContext == nullptr) return;
  std::lock_guard<std::mutex> lock(parentContext->_queueMutex);
  // Only this dialog's own box: the parent may have opened another since.
  if (parentContext->pendingChildId == kBoxPrefix + GetFrimoID()) parentContext->_close_box();
  if (parentContext->modalChild == this) parentContext->modalChild = nullptr;
}

void YRHTMLStartKontextN::_close_box() {
  // Only the first body child of each genericid is deleted; the id and flag are cleared even
  // without a page or body, so the reload command stops.
  if (_page != nullptr) {
    if (YRXMLComplexElement* body = _page->Body()) {
      body->DeleteFirstChildWhere("genericid", pendingChildId);
      body->DeleteFirstChildWhere("genericid", kCoverPrefix + pendingChildId);
    }
  }
  pendingChildId.clear();
  _dialogOpen = false;
}
