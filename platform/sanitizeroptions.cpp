// The sanitizer options every program of a sanitizer build carries (the
// build adds this file to each of them, test programs and the programs
// they and users start alike; see vorm_sanitizer_options in
// cmake/Vorm.cmake).
//
// GCC's sanitizer runtime, which is made from clang's, takes a thread's
// dynamic TLS block (a library loaded at run time that has thread-local
// data, as the add-in has) for a block of the C library's allocator and
// reads a size from before it; at exit the leak check then scans a range
// made of whatever was there and crashes ("Tracer caught signal 11",
// "LeakSanitizer has encountered a fatal error"), depending only on how the
// heap was laid out, and no leak is checked. Without that interception the
// check leaves dynamic TLS alone. The environment's ASAN_OPTIONS still
// override this.
//
// The runtime takes the first definition its own lookup finds, before the
// shared libraries a program links: the definition must be in the program.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
