/*
 * Keeps listeners in one list per event kind, or per name for custom events, and walks a freshly
 * sorted copy of that list for each event. Adding and removing leave a walk in progress alone:
 * while depth_ is above zero, new listeners wait in pending_ and removed ones just lose their
 * registered flag. flush() acts only once the outermost dispatch is over; it sweeps out the
 * unflagged entries and moves the waiting ones in. The lists and pending_ hold the references,
 * while byNode_ is an index of raw pointers for removal by node.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// The prefixes keep the key spaces apart: a custom event named "#keyboard" gets the key
// "custom:#keyboard" and misses the keyboard list.
const std::string kTouchOneByOne = "#touch-one";
const std::string kTouchAllAtOnce = "#touch-all";
const std::string kKeyboard = "#keyboard";

std::string customKey(const std::string& name) {
    return "custom:" + name;
}

// Draw order of the subtree: negative z-orders, the node, then the rest.
// `wanted` is sorted; each of its nodes met on the way gets its number in `order` (same index).
// Only the listeners' nodes are numbered: a touch walks the whole tree, but keeps little.
void numberInDrawOrder(const Node* node, const std::vector<const Node*>& wanted,
                       std::vector<int>& order, int& next) {
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Relies on the children being sorted by z-order, since it stops at the first one that is not
    // negative. With leaf children at -1, 0 and 2, the numbers are 0 for the first, 1 for the
    // node, then 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), wanted, order, next);
    const auto found = std::lower_bound(wanted.begin(), wanted.end(), node, std::less<>());
    if (found != wanted.end() && *found == node) order[std::size_t(found - wanted.begin())] = next;
    ++next;
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i].get(), wanted, order, next);
}
}  // namespace

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

std::string EventDispatcher::keyOf(const EventListener& listener) {
    switch (listener.getType()) {
        case EventListener::Type::TouchOneByOne:
            return kTouchOneByOne;
        case EventListener::Type::TouchAllAtOnce:
            return kTouchAllAtOnce;
        case EventListener::Type::Keyboard:
            return kKeyboard;
        case EventListener::Type::Custom:
            break;
    }
    return customKey(listener.getEventName());
}

bool EventDispatcher::registerListener(const RefPtr<EventListener>& listener) {
    listener->registered_ = true;
    // A rising stamp, used by ordered() to break ties in favour of the earlier registration.
    listener->order_ = ++order_;
    if (depth_ > 0)
        pending_.push_back(listener);
    else
        lists_[keyOf(*listener)].push_back(listener);
    return true;
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& listener,
                                                             Node* node) {
    // A listener stores its own node, priority and stamp, so a second registration would overwrite
    // the first; hence the registered_ check.
    if (!listener || !node || listener->registered_ || !listener->checkAvailable()) return false;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A raw pointer: unregister() must take it out before the last reference goes.
    byNode_[node].push_back(listener.get());
    return registerListener(listener);
}

bool EventDispatcher::addEventListenerWithFixedPriority(const RefPtr<EventListener>& listener,
                                                        int priority) {
    if (!listener || priority == 0 || listener->registered_ || !listener->checkAvailable())
        return false;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    return registerListener(listener);
}

RefPtr<EventListenerCustom> EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    // The result needs no check here, because the registration below turns down a null or
    // unavailable listener.
    auto listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!addEventListenerWithFixedPriority(listener, 1)) return nullptr;
    return listener;
}

// Only marks the listener and cuts its node link; the entry stays in lists_ or pending_ until
// flush(), so callers may loop over those while calling this.
void EventDispatcher::unregister(EventListener& listener) {
    if (!listener.registered_) return;
    listener.registered_ = false;
    if (listener.node_) {
        auto it = byNode_.find(listener.node_);
        if (it != byNode_.end()) {
            std::erase(it->second, &listener);
            if (it->second.empty()) byNode_.erase(it);
        }
        listener.node_ = nullptr;
    }
    // Forgets touches in progress, so that a listener added again later does not receive the rest
    // of a touch it began before.
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(&listener)) touch->claimed_.clear();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Puts off destruction until flush() has finished, as the sweep may drop the last other
    // reference.
    RefPtr<EventListener> hold(listener);
    unregister(*listener);
    flush();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    if (!node) return;
    // Finds waiting listeners too, because byNode_ is filled before a listener goes to lists_ or
    // pending_.
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        const auto listeners = it->second;  // unregister edits the index
        for (EventListener* l : listeners)
            unregister(*l);
    }
    if (recursive)
        for (auto& child : node->getChildren())
            removeEventListenersForTarget(child.get(), true);
    flush();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto& [key, list] : lists_)
        for (auto& l : list)
            if (l->getType() == type) unregister(*l);
    // Listeners added earlier in the current dispatch are still waiting here and would otherwise
    // join the lists at the next flush.
    for (auto& l : pending_)
        if (l->getType() == type) unregister(*l);
    flush();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = lists_.find(customKey(eventName));
    if (it != lists_.end())
        for (auto& l : it->second)
            unregister(*l);
    for (auto& l : pending_)
        if (l->getType() == EventListener::Type::Custom && l->getEventName() == eventName)
            unregister(*l);
    flush();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [key, list] : lists_)
        for (auto& l : list)
            unregister(*l);
    for (auto& l : pending_)
        unregister(*l);
    flush();
}

void EventDispatcher::setDrawRootsProvider(std::function<std::vector<Node*>()> provider) {
    drawRoots_ = std::move(provider);
}

void EventDispatcher::flush() {
    // An inner dispatch ends with depth_ still at 1 or more; sweeping then would free listeners
    // that the outer walk still points to.
    if (depth_ > 0) return;
    for (auto it = lists_.begin(); it != lists_.end();) {
        std::erase_if(it->second, [](const RefPtr<EventListener>& l) { return !l->registered_; });
        it = it->second.empty() ? lists_.erase(it) : std::next(it);
    }
    // A listener both added and removed during the dispatch is dropped here without entering a
    // list.
    for (auto& l : pending_)
        if (l->registered_) lists_[keyOf(*l)].push_back(l);
    pending_.clear();
}

// The raw pointers returned stay valid for the whole dispatch, because the lists keep their
// references while depth_ is above zero.
std::vector<EventListener*> EventDispatcher::ordered(const std::string& key) {
    std::vector<EventListener*> out;
    auto it = lists_.find(key);
    if (it == lists_.end()) return out;
    bool anySceneGraph = false;
    for (auto& l : it->second) {
        if (!l->registered_) continue;
        out.push_back(l.get());
        anySceneGraph = anySceneGraph || l->node_;
    }
    std::vector<const Node*> nodes;
    std::vector<int> drawOrder;
    // The tree walk is skipped when no listener in the list has a node.
    if (anySceneGraph && drawRoots_) {
        for (const EventListener* l : out)
            if (l->node_) nodes.push_back(l->node_);
        // Sorted and without duplicates, for the binary searches here and in numberInDrawOrder().
        // std::less gives a total order even for pointers to unrelated objects.
        std::sort(nodes.begin(), nodes.end(), std::less<>());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        // Nodes that the walk does not reach keep -1, below every real number, and so come last in
        // their group.
        drawOrder.assign(nodes.size(), -1);
        // One counter runs through all the roots, so nodes of a later root count as further in
        // front.
        int next = 0;
        for (const Node* root : drawRoots_())
            if (root) numberInDrawOrder(root, nodes, drawOrder, next);
    }
    auto group = [](const EventListener* l) {
        return l->node_ ? 1 : (l->fixedPriority_ < 0 ? 0 : 2);
    };
    // Without a provider, nodes is empty and every listener gets -1, which leaves the order to the
    // registration stamp.
    auto depthOf = [&](const EventListener* l) {
        const auto found = std::lower_bound(nodes.begin(), nodes.end(), l->node_, std::less<>());
        // Off screen: last.
        return found == nodes.end() || *found != l->node_
                   ? -1
                   : drawOrder[std::size_t(found - nodes.begin())];
    };
    // For example, fixed priorities 1 and -2 and nodes numbered 4 and 9 are called in the order
    // -2, node 9, node 4, 1.
    std::stable_sort(out.begin(), out.end(), [&](const EventListener* a, const EventListener* b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb) return ga < gb;
        if (ga == 1) {
            const int da = depthOf(a), db = depthOf(b);
            if (da != db) return da > db;
        } else if (a->fixedPriority_ != b->fixedPriority_) {
            return a->fixedPriority_ < b->fixedPriority_;
        }
        return a->order_ < b->order_;
    });
    return out;
}

namespace {
// Asked right before each call and not once in ordered(), since an earlier callback may have
// removed or disabled the listener or stopped its node.
bool usable(const EventListener* l) {
    return l->isRegistered() && l->isEnabled() && (!l->getNode() || l->getNode()->isRunning());
}

// Holds the listener and its node for the duration of a callback that may drop either.
struct CallGuard {
    RefPtr<EventListener> listener;
    RefPtr<Node> node;
    CallGuard(EventListener* l, Event& event) : listener(l), node(l->getNode()) {
        // Null for a fixed-priority listener, which also clears the target set for the previous
        // one.
        event.setCurrentTarget(node.get());
    }
};
}  // namespace

void EventDispatcher::dispatchEvent(Event& event) {
    if (!enabled_) return;
    // A counter, not a flag, because a callback may dispatch another event.
    ++depth_;
    switch (event.getType()) {
        case Event::Type::Touch:
            dispatchTouch(static_cast<EventTouch&>(event));
            break;
        case Event::Type::Keyboard:
            dispatchKeyboard(static_cast<EventKeyboard&>(event));
            break;
        case Event::Type::Custom:
            dispatchCustom(static_cast<EventCustom&>(event));
            break;
    }
    --depth_;
    flush();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // Delivery ends before this returns, so the event can live on the stack; listeners must not
    // keep the pointer.
    EventCustom event(eventName, userData);
    dispatchEvent(event);
}

// Two passes: each touch goes through the one-by-one listeners, then the touches nobody swallowed
// go together to the all-at-once listeners.
void EventDispatcher::dispatchTouch(EventTouch& event) {
    using Code = EventTouch::Code;
    const Code code = event.getCode();
    std::vector<Touch*> remaining;
    for (auto& t : event.getTouches())
        if (t) remaining.push_back(t.get());

    const auto oneByOne = ordered(kTouchOneByOne);
    for (auto& touchRef : event.getTouches()) {
        Touch* touch = touchRef.get();
        if (!touch) continue;
        for (EventListener* base : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            bool taken = false;
            if (code == Code::Began) {
                if (!usable(l) || !l->onTouchBegan) continue;
                if (touch->isPointerGesture() && !l->takesPointerGestures()) continue;
                CallGuard guard(l, event);
                // Calls a copy, as the callback may replace the listener's own function while it
                // runs.
                auto began = l->onTouchBegan;
                // A listener removed inside its callback makes no claim and swallows nothing; its
                // claims have just been cleared.
                taken = began(touch, &event) && l->isRegistered();
                if (taken) l->claimed_.push_back(touchRef);
            } else {
                // Later phases reach only the listeners that claimed the touch when it began.
                auto claim = std::find(l->claimed_.begin(), l->claimed_.end(), touchRef);
                if (claim == l->claimed_.end()) continue;
                taken = true;
                // Erased before the callback, which could remove the listener, clear claimed_ and
                // invalidate this iterator.
                if (code != Code::Moved) l->claimed_.erase(claim);  // released even if paused
                if (!usable(l)) continue;
                CallGuard guard(l, event);
                auto fn = code == Code::Moved   ? l->onTouchMoved
                          : code == Code::Ended ? l->onTouchEnded
                                                : l->onTouchCancelled;
                if (fn) fn(touch, &event);
            }
            if (event.isStopped()) return;
            if (taken && l->isSwallowTouches()) {
                // Swallowing concerns this touch alone: with touches A and B and A swallowed, the
                // second pass still gets B.
                std::erase(remaining, touch);
                break;
            }
        }
    }
    if (remaining.empty()) return;
    std::vector<Touch*> contacts;
    for (Touch* t : remaining)
        if (!t->isPointerGesture()) contacts.push_back(t);
    // Ordered only now, so changes that the first pass made to the tree count.
    for (EventListener* base : ordered(kTouchAllAtOnce)) {
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
        if (!usable(l)) continue;
        auto fn = code == Code::Began   ? l->onTouchesBegan
                  : code == Code::Moved ? l->onTouchesMoved
                  : code == Code::Ended ? l->onTouchesEnded
                                        : l->onTouchesCancelled;
        if (!fn) continue;
        // No claims in this pass: a listener gets moves and ends even for touches whose start it
        // did not see.
        const std::vector<Touch*>& given = l->takesPointerGestures() ? remaining : contacts;
        if (given.empty()) continue;
        CallGuard guard(l, event);
        fn(given, &event);
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard& event) {
    for (EventListener* base : ordered(kKeyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!usable(l)) continue;
        auto fn = event.isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (!fn) continue;
        CallGuard guard(l, event);
        fn(event.getKeyCode(), &event);
        if (event.isStopped()) return;
    }
}

void EventDispatcher::dispatchCustom(EventCustom& event) {
    for (EventListener* base : ordered(customKey(event.getEventName()))) {
        if (!usable(base)) continue;
        CallGuard guard(base, event);
        // The cast holds because keyOf() gives "custom:" keys to listeners of type Custom alone.
        static_cast<EventListenerCustom*>(base)->invoke(&event);
        if (event.isStopped()) return;
    }
}

}  // namespace engine
