/* The sanitizers' default options, read by their runtimes at start-up; an environment variable of the same
   name still adds to them. */
#define ORVENLY_DEFAULT_OPTIONS __attribute__((visibility("default"), used))

ORVENLY_DEFAULT_OPTIONS const char* __asan_default_options(void) {
    return "detect_leaks=1:detect_stack_use_after_scope=1:check_initialization_order=1:halt_on_error=1";
}

ORVENLY_DEFAULT_OPTIONS const char* __ubsan_default_options(void) {
    return "halt_on_error=1:print_stacktrace=1";
}

ORVENLY_DEFAULT_OPTIONS const char* __lsan_default_options(void) {
    return "print_suppressions=0:suppressions=" ORVENLY_LSAN_SUPPRESSIONS;
}
