// The library's one export: Query(request, header, reply, length), with the
// C calling convention of the legacy domain loader.
#include "rtdomain/dispatcher.h"

extern "C" __attribute__((visibility("default"))) void Query(const char* request, char* header, char** reply,
                                                             int* replyLength) {
  vorm::rt::RunQuery(request, header, reply, replyLength);
}
