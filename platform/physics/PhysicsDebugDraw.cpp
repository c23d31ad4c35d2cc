/*
 * Turns the current world's shapes, wheel rays and contact points into coloured line segments.
 * Collect forwards to PhysicsWorld::CollectDebugLines, which temporarily installs a LineSink as
 * Bullet's debug drawer. Objects are drawn first, then wheels, then contacts, so when the line
 * limit is reached the later groups are the ones cut short. Lines are appended to the caller's
 * vector, and distance from the focus decides what is considered at all.
 */
#include "platform/physics/PhysicsDebugDraw.h"

#include <LinearMath/btIDebugDraw.h>

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"

namespace tr {

namespace {

// One flag per engine, not per process.
EngineLocal<bool> DebugViewShown{false};

class LineSink : public btIDebugDraw {
public:
    // `maxLines` here is a limit on the total size of `out`, including lines it held before.
    LineSink(std::vector<DebugLine>& out, std::size_t maxLines) : out_(out), maxLines_(maxLines) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        // Lines past the limit are dropped silently, so callers may keep drawing; Full() merely
        // lets their loops stop early.
        if (out_.size() >= maxLines_) return;
        out_.push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z(), 1.0f)});
    }
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int,
                          const btVector3& color) override {
        drawLine(point, point + normal * 0.3f, color);
    }
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }
    bool Full() const { return out_.size() >= maxLines_; }

private:
    std::vector<DebugLine>& out_;
    std::size_t maxLines_;
    int mode_ = DBG_DrawWireframe;
};

// Receives triangles in the shape's local space, moves them to world space and draws three edges
// each. An edge shared by two triangles is therefore drawn twice and counts twice towards the
// limit.
class TriangleSink : public btTriangleCallback {
public:
    TriangleSink(LineSink& sink, const btTransform& transform, const btVector3& color)
        : sink_(sink), transform_(transform), color_(color) {}
    void processTriangle(btVector3* triangle, int, int) override {
        btVector3 a = transform_ * triangle[0];
        btVector3 b = transform_ * triangle[1];
        btVector3 c = transform_ * triangle[2];
        sink_.drawLine(a, b, color_);
        sink_.drawLine(b, c, color_);
        sink_.drawLine(c, a, color_);
    }

private:
    LineSink& sink_;
    btTransform transform_;
    btVector3 color_;
};

// Skips an object whose bounding box is farther than `radius` from the focus. Clamping the focus
// to the box gives the nearest point: with focus x = 10 and a box from 12 to 20, that is 12, so 2
// m away. A focus inside the box gives distance 0.
void DrawObject(btCollisionWorld& world, LineSink& sink, const btCollisionObject& object,
                const btVector3& color, const btVector3& focus, float radius) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    btVector3 nearest = focus;
    nearest.setMax(lo);
    nearest.setMin(hi);
    if (nearest.distance(focus) > radius) return;
    if (shape->isConcave()) {
        // Triangles near the focus only: a whole terrain would be millions of lines.
        const btTransform& t = object.getWorldTransform();
        btTransform inverse = t.inverse();
        // The triangle query works in the shape's own space, so the focus is moved there. It
        // selects by a box, not a sphere: with radius 150 its corners lie about 260 m away.
        btVector3 localFocus = inverse * focus;
        btVector3 extent(radius, radius, radius);
        TriangleSink triangles(sink, t, color);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&triangles, localFocus - extent,
                                                                       localFocus + extent);
        return;
    }
    // This draws through the world's installed debug drawer, not through the `sink` argument, so
    // the caller must have set the sink as drawer beforehand.
    world.debugDrawObject(object.getWorldTransform(), shape, color);
}

}  // namespace

bool PhysicsDebugDraw::Enabled() { return DebugViewShown; }
void PhysicsDebugDraw::SetEnabled(bool enabled) { DebugViewShown = enabled; }

std::vector<DebugLine> PhysicsDebugDraw::Collect(const Options& options) {
    std::vector<DebugLine> out;
    Collect(options, out);
    return out;
}

// Appends to `out` without clearing it, and leaves it untouched when there is no world.
void PhysicsDebugDraw::Collect(const Options& options, std::vector<DebugLine>& out) {
    if (PhysicsWorld* world = PhysicsWorld::Current())
        world->CollectDebugLines(out, options.focus, options.radius, options.maxLines);
}

void PhysicsWorld::CollectDebugLines(std::vector<DebugLine>& out, const Vector3& focusPoint, float radius,
                                     std::size_t maxLines) {
    // With 50 lines already in `out` and maxLines 200, the sink stops at 250.
    LineSink sink(out, out.size() + maxLines);
    btDiscreteDynamicsWorld& world = *dynamics_;
    // The sink lives on this stack frame, so the previous drawer has to be put back before
    // returning.
    btIDebugDraw* previous = world.getDebugDrawer();
    world.setDebugDrawer(&sink);
    btVector3 focus = ToBt(focusPoint);
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size() && !sink.Full(); ++i) {
        const btCollisionObject& object = *objects[i];
        btVector3 color(0.2f, 0.9f, 0.2f);
        // The trigger test comes first because a trigger may also be static or moving, and should
        // look the same in either case.
        if (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            color = btVector3(0.1f, 0.9f, 0.9f);
        else if (!object.isStaticObject())
            color = object.isActive() ? btVector3(1.0f, 0.9f, 0.1f) : btVector3(0.5f, 0.5f, 0.5f);
        DrawObject(world, sink, object, color, focus, radius);
    }
    for (WheelCollider* wheel : wheels_) {
        if (sink.Full()) break;
        // Both ray ends at exactly zero are treated as having no ray to show.
        if (wheel->rayOrigin_.SqrMagnitude() == 0.0f && wheel->rayEnd_.SqrMagnitude() == 0.0f) continue;
        if (Vector3::Distance(wheel->rayOrigin_, focusPoint) > radius) continue;
        btVector3 color = wheel->grounded_ ? btVector3(0.1f, 1.0f, 0.1f) : btVector3(1.0f, 0.1f, 0.1f);
        sink.drawLine(ToBt(wheel->rayOrigin_), ToBt(wheel->grounded_ ? wheel->hit_.point : wheel->rayEnd_),
                      color);
        if (wheel->grounded_) {
            // The floor of 1 N avoids dividing by zero for a wheel without sprung mass. With 300
            // kg the weight is 2943 N, so a force of 5886 N draws a 2 m line.
            float weight = std::max(wheel->sprungMass_ * 9.81f, 1.0f);
            Vector3 tip = wheel->hit_.point + wheel->hit_.normal * (wheel->hit_.force / weight);
            sink.drawLine(ToBt(wheel->hit_.point), ToBt(tip), btVector3(1.0f, 0.2f, 1.0f));
        }
    }
    btDispatcher* dispatcher = world.getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds() && !sink.Full(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet keeps points that are still slightly apart; the 5 mm limit equals the one
            // used for contact notices.
            if (point.getDistance() > 0.005f) continue;
            if (point.getPositionWorldOnB().distance(focus) > radius) continue;
            btVector3 start = point.getPositionWorldOnB();
            // Length grows with the impulse (1 m per 1000 N·s), at least 20 cm.
            float length = std::max(0.2f, point.getAppliedImpulse() / 1000.0f);
            sink.drawLine(start, start + point.m_normalWorldOnB * length, btVector3(1.0f, 0.5f, 0.0f));
        }
    }
    world.setDebugDrawer(previous);
}

}  // namespace tr
