// A library in the domains folder that is no domain library: it exports no
// Query function.
extern "C" __attribute__((visibility("default"))) int NotQuery() { return 0; }
