#include "content/vehicles/VehicleBuild.h"

#include "content/vehicles/VehicleModel.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/Engine.h"

namespace tr {

SceneObject& VehicleBuild::Child(Transform& parent, std::string name, const Vector3& localPosition,
                                 const Vector3& localEuler) {
    SceneObject& child = CreateObject(std::move(name), &parent);
    child.SetLayer(parent.GetObject().Layer());
    child.SetTag(parent.GetObject().Tag());
    child.GetTransform().SetLocalPosition(localPosition);
    child.GetTransform().SetLocalRotation(Quaternion::Euler(localEuler));
    return child;
}

VehicleModel& VehicleBuild::Model(SceneObject& object, std::vector<VehicleMaterial> materials) {
    auto& model = object.AddComponent<VehicleModel>();
    model.SetMaterials(std::move(materials));
    return model;
}

AudioSource& VehicleBuild::Sound(Transform& parent, std::string name, SoundBank& bank, GameSound sound,
                                 bool loop) {
    SceneObject& object = Child(parent, std::move(name), Vector3::Zero());
    auto& source = object.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(bank.Get(sound));
    source.SetLoop(loop);
    source.SetSpatialBlend(1.0f);
    return source;
}

void VehicleBuild::AttachRenderers(SceneObject& root) {
    for (VehicleModel* model : root.GetComponentsInChildren<VehicleModel>(true))
        model->AttachRenderer();
}

ModelPart VehicleBuild::Box(const Vector3& size, const Vector3& position, int slot, const Vector3& euler) {
    return {PrimitiveKind::Box, size, position, euler, slot};
}

ModelPart VehicleBuild::Cylinder(float diameter, float length, int axis, const Vector3& position, int slot) {
    // A cylinder's own length runs along Y; turn it onto X or Z.
    Vector3 euler = axis == 0   ? Vector3{0.0f, 0.0f, 90.0f}
                    : axis == 2 ? Vector3{90.0f, 0.0f, 0.0f}
                                : Vector3::Zero();
    return {PrimitiveKind::Cylinder, {diameter, length, diameter}, position, euler, slot};
}

void VehicleBuild::AddWheelParts(VehicleModel& model, float radius, float width, int tyreSlot, int rimSlot) {
    // The tyre as a torus standing in the YZ plane, the rim as a short cylinder across it.
    model.AddPart({PrimitiveKind::Torus,
                   {radius * 2.0f, width, radius * 2.0f},
                   Vector3::Zero(),
                   {0.0f, 0.0f, 90.0f},
                   tyreSlot});
    model.AddPart(Cylinder(radius * 1.2f, width * 0.8f, 0, Vector3::Zero(), rimSlot));
}

}  // namespace tr
