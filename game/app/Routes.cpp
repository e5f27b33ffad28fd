/*
 * Keeps one route table in a function-local static, empty until installRoutes swaps another in.
 */
#include "game/app/Routes.h"

#include <utility>

namespace {
Routes& table() {
    static Routes routes;
    return routes;
}
}  // namespace

const Routes& routes() {
    return table();
}

Routes installRoutes(Routes replacement) {
    return std::exchange(table(), std::move(replacement));
}
