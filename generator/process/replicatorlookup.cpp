// REPEAT lookups over the element tree.
#include "generator/process/replicatorlookup.h"

#include "commands/replicator.h"

namespace vorm::generator {

namespace {

// Walks an element tree depth first, forwards or backwards, until one REPEAT settles the search.
// Decide turns a REPEAT into a final answer, Visit sorts elements into REPEATs, nodes to enter and
// the rest, and the two search functions recurse through Visit. Yes and No end a search, while
// Continue sends the calling loop to the next sibling. The status travels by reference through the
// whole recursion, so a failure at any depth stops every level above it.
enum class Found { Yes, No, Continue };

// A REPEAT met: its name decides (see the header).
Found Decide(const VormElement& repeat, VormElement& out, VormStatus& status, const VormString& name) {
  // With an empty name the text is never read, so a REPEAT whose text would not parse is still
  // accepted.
  if (!name.isEmpty()) {
    const VormString text = repeat.getCommandText(status);
    if (!status.isOk()) return Found::No;
    Replicator replicator(status, text);
    if (!status.isOk()) return Found::No;
    if (replicator.getName() != name) {
      // A No from here always carries a failing status; that is how Visit tells it from a child
      // list that merely ran out.
      status = VormStatus(kStatusSourceNotFound, name);
      return Found::No;
    }
  }
  out = repeat;
  return Found::Yes;
}

Found SearchForward(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name);
Found SearchBackward(VormElement current, VormElement& out, VormStatus& status, const VormString& name);

// One element of a search: a REPEAT decides, other nodes are searched inside.
template <typename Inside>
Found Visit(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name, Inside inside) {
  if (element.isReplicator()) return Decide(element, out, status, name);
  if (!element.isNodeElement()) return Found::Continue;
  const Found found = inside(element);
  // An inner No with a good status only means that node held no REPEAT, so it becomes Continue and
  // the siblings still get their turn.
  if (found == Found::Yes || !status.isOk()) return found == Found::Yes ? Found::Yes : Found::No;
  return Found::Continue;
}

Found SearchForward(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name) {
  VormElement child;
  VormElement(element).getFirstChild(child, status);
  while (status.isOk() && !child.isNull()) {
    const Found found = Visit(child, out, status, name, [&](const VormElement& node) {
      return SearchForward(node, out, status, name);
    });
    if (found != Found::Continue) return found;
    VormElement next;
    child.getNextSibling(next, status);
    child = next;
  }
  return Found::No;
}

Found SearchBackward(VormElement current, VormElement& out, VormStatus& status, const VormString& name) {
  while (status.isOk() && !current.isNull()) {
    // The test comes before Visit, so a LINK is neither entered nor able to end the search, even
    // when it is the starting element.
    if (!current.isLink()) {
      const Found found = Visit(current, out, status, name, [&](const VormElement& node) {
        VormElement last;
        VormElement(node).getLastChild(last, status);
        return status.isOk() ? SearchBackward(last, out, status, name) : Found::No;
      });
      if (found != Found::Continue) return found;
    }
    VormElement previous;
    current.getPreviousSibling(previous, status);
    current = previous;
  }
  return Found::No;
}

}  // namespace

bool FindReplicatorInside(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name) {
  // The loops run only while the status is good; a failure left over from the caller would end the
  // search before its first element.
  status = OkStatus();
  return SearchForward(element, out, status, name) == Found::Yes;
}

bool FindReplicatorBefore(const VormElement& element, VormElement& out, VormStatus& status, const VormString& name) {
  status = OkStatus();
  return SearchBackward(element, out, status, name) == Found::Yes;
}

}  // namespace vorm::generator
