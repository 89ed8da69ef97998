// A library for the module tests. Built twice under two names; both copies
// export the same functions, so the tests can see which copy answers.
extern "C" {

__attribute__((noinline)) const char* WinsvcProbeName() { return PROBE_NAME; }

// Calls the library's own export: it must reach this copy's function even
// when another copy of the same name is loaded.
const char* WinsvcProbeOwnName() { return WinsvcProbeName(); }

int WinsvcProbeAnswer() { return 42; }

}
