#pragma once

// Checks of invariants: conditions that hold whatever the user, the files or the network do, so
// that a broken one is a fault of the program. The editor must not go down for it: the failed
// condition is logged with its file and line, and the function returns.

// Logs the failed condition through Qt's message handler, as a warning.
void NKAssertionFailed(const char *condition, const char *file, int line);

// When `condition` is false: logs it and returns from the enclosing function, with the value
// given after the condition if any ("NK_ASSERT_RETURN(index >= 0, nullptr);").
#define NK_ASSERT_RETURN(condition, ...)                                                           \
    do {                                                                                           \
        if (!(condition)) [[unlikely]] {                                                           \
            NKAssertionFailed(#condition, __FILE__, __LINE__);                                     \
            return __VA_ARGS__;                                                                    \
        }                                                                                          \
    } while (false)
