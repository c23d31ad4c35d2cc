#pragma once

namespace tr {

class Scene;

/// Name of the object that carries the analytics and messaging components.
inline constexpr const char* kServicesObjectName = "Firebase";

/// Adds the service components to a scene: an object carrying FirebaseManager (which brings its
/// analytics and messaging siblings). The object survives scene loads; when a manager is already
/// registered nothing is added.
void AddServiceObjects(Scene& scene);

}  // namespace tr
