// The heap's options in the programs that run the word processor, which
// take their heap from jemalloc (vorm_word_processor_heap in
// cmake/Vorm.cmake); jemalloc reads them when the program starts, before
// the environment's MALLOC_CONF. Pages the program let go go back to the
// system after a second of disuse instead of ten: a report's run lets go
// of its command list, its copies and the saved report's buffers in turn,
// and with ten seconds they stayed held beside what came next (a run of
// 100,000 records peaked 7% higher than with the C library's heap). A
// second costs the run no time.
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "dirty_decay_ms:1000";
}
