# Sourced by the scripts that run the ASan + UBSan tree: every report stops the process with an error, leaks
# included, so no report can hide in the output of a test that passed.
sanitizers_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="report_objects=1"

# Suppressions, each with its reason, for reports proven to come from inside the framework.
for kind in asan ubsan lsan; do
    supp="$sanitizers_dir/$kind.supp"
    if [ -f "$supp" ]; then
        var="$(echo "$kind" | tr a-z A-Z)_OPTIONS"
        export "$var=${!var}:suppressions=$supp"
    fi
done
