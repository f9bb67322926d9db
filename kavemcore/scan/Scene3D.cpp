/*
 * Keeps view objects in two circular, doubly linked rings that run through the objects' own next
 * and previous links. The scene owns none of them: a view that dies takes itself out through
 * remove, and a scene that dies first clears the links and scene pointers, so neither is left
 * pointing at the other.
 */
#include "scan/Scene3D.h"

#include <initializer_list>

VIEW_OBJECT::VIEW_OBJECT(VIEW_OBJECT_KIND k, OBJECT* o) : kind(k), object(o), extra(k == VIEW_LENS) {}

VIEW_OBJECT::~VIEW_OBJECT()
{
    if (scene)
        scene->remove(this);
}

FIGURE_VIEW::FIGURE_VIEW(OBJECT* figure, int c) : VIEW_OBJECT(VIEW_FIGURE, figure)
{
    colour = c;
}

RAY_TRACE_VIEW::RAY_TRACE_VIEW(OBJECT* figure, double r, int n, int c)
    : VIEW_OBJECT(VIEW_RAY_TRACE, figure), refraction(r), reflections(n)
{
    colour = c;
}

SHADED_VIEW::SHADED_VIEW(VIEW_OBJECT_KIND k, OBJECT* o, int c) : VIEW_OBJECT(k, o)
{
    colour = c;
}

SCENE_3D::~SCENE_3D()
{
    for (VIEW_OBJECT* head : {viewHead, extraHead}) {
        if (!head)
            continue;
        VIEW_OBJECT* v = head;
        do {
            VIEW_OBJECT* next = v->next;
            v->scene = nullptr;
            v->next = v->previous = nullptr;
            v = next;
        } while (v && v != head);
    }
}

void SCENE_3D::add(VIEW_OBJECT* view)
{
    if (!view || view->scene == this)
        return;
    if (view->scene)
        view->scene->remove(view);
    // A reference to the member, so that assigning head below changes the scene itself. The extra
    // flag must stay as it was while the view is linked, since remove picks the ring by it again.
    VIEW_OBJECT*& head = view->extra ? extraHead : viewHead;
    if (!head) {
        view->next = view->previous = view;
    } else {
        view->next = head;
        view->previous = head->previous;
        // The old tail is reached through head->previous, so it is linked before that pointer is
        // overwritten. Adding A, B, C gives the ring C, B, A.
        head->previous->next = view;
        head->previous = view;
    }
    head = view;
    view->scene = this;
}

void SCENE_3D::remove(VIEW_OBJECT* view)
{
    if (!view || view->scene != this)
        return;
    VIEW_OBJECT*& head = view->extra ? extraHead : viewHead;
    // A view that is its own neighbour is the last one in the ring.
    if (view->next == view) {
        head = nullptr;
    } else {
        view->previous->next = view->next;
        view->next->previous = view->previous;
        if (head == view)
            head = view->next;
    }
    view->next = view->previous = nullptr;
    view->scene = nullptr;
}

int SCENE_3D::count(bool extra) const
{
    const VIEW_OBJECT* head = extra ? extraHead : viewHead;
    if (!head)
        return 0;
    int n = 0;
    const VIEW_OBJECT* v = head;
    do {
        ++n;
        v = v->next;
    } while (v != head);
    return n;
}
