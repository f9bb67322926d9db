#pragma once
// Clean-ups bound to a scope: OnScopeExit runs its routine however the
// scope is left, OnThrow only when an exception leaves it (a routine that
// undoes a half-done change). Neither may throw from its routine.

#include <exception>
#include <utility>

template <class Routine>
class OnScopeExit {
public:
    explicit OnScopeExit(Routine routine) : routine_(std::move(routine)) {}
    ~OnScopeExit() { routine_(); }
    OnScopeExit(const OnScopeExit&) = delete;
    OnScopeExit& operator=(const OnScopeExit&) = delete;

private:
    Routine routine_;
};

template <class Routine>
class OnThrow {
public:
    explicit OnThrow(Routine routine) : routine_(std::move(routine)), pending_(std::uncaught_exceptions()) {}
    ~OnThrow()
    {
        if (std::uncaught_exceptions() > pending_)
            routine_();
    }
    OnThrow(const OnThrow&) = delete;
    OnThrow& operator=(const OnThrow&) = delete;

private:
    Routine routine_;
    int pending_;
};
