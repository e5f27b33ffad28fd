#include "host/desktop/QuitHooks.h"

#include <vector>

namespace quit_hooks {
namespace {
std::vector<Hook>& hooks() {
    static std::vector<Hook> list;
    return list;
}
}  // namespace

void add(Hook hook) {
    if (hook) hooks().push_back(std::move(hook));
}

void runAll() {
    // Taken out first, so a hook that adds another cannot make the list run forever.
    std::vector<Hook> list;
    list.swap(hooks());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)();
}

void clear() {
    hooks().clear();
}

}  // namespace quit_hooks
