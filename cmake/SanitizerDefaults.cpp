// Runtime options for a sanitizer build, compiled into each executable so that every way of
// starting it (ctest, gtest discovery, by hand) reports the same way. The environment's
// ASAN_OPTIONS and friends still override these.

#ifndef MIVO_SUPPRESSIONS_DIR
#error "built only through mivo_sanitizer_defaults()"
#endif

extern "C" {

const char* __asan_default_options() {
#ifdef MIVO_SANITIZE_UNDER_JVM
    // The JVM turns null dereferences and safepoint polls into SIGSEGV on purpose and installs
    // its own handler for it.
    return "detect_leaks=1:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0";
#else
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
#endif
}

const char* __lsan_default_options() {
    return "suppressions=" MIVO_SUPPRESSIONS_DIR "/leak.supp:print_suppressions=0";
}

const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" MIVO_SUPPRESSIONS_DIR
           "/undefined.supp";
}

const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" MIVO_SUPPRESSIONS_DIR
           "/thread.supp";
}
}
