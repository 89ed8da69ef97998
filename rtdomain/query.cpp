// The library's one export: Query(request, header, reply, length), with the
// C calling convention of the legacy domain loader. Nothing may pass it:
// whatever a request lets out ends that request with the failure reply,
// never the caller's process.
#include "rtdomain/dispatcher.h"

extern "C" __attribute__((visibility("default"))) void Query(const char* request, char* header, char** reply,
                                                             int* replyLength) {
  try {
    vorm::rt::RunQuery(request, header, reply, replyLength);
  } catch (...) {
    vorm::rt::FailQuery(header, reply, replyLength);
  }
}
