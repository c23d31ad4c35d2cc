/*
 * Writes the local date and time into a label, comparing the text every frame but setting it only
 * when it differs.
 */
#include "camera/DisplayCameraTimeInfo.h"

#include <fmt/format.h>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"

namespace tr {

std::string DisplayCameraTimeInfo::Format(const std::tm& local) {
    // std::tm counts months from 0 and years from 1900, so tm_mon 0 and tm_year 100 print as 01
    // and 2000.
    return fmt::format("{:02}/{:02}/{:04}\n{:02}:{:02}:{:02}", local.tm_mday, local.tm_mon + 1,
                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

void DisplayCameraTimeInfo::Awake() {
    if (!label) label = GetObject().GetComponent<Label>();
}

void DisplayCameraTimeInfo::Update() {
    Label* target = label.Get();
    if (!target) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string text = Format(local);
    if (text != target->Text()) target->SetText(std::move(text));
}

}  // namespace tr
