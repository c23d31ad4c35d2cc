#pragma once

#include <memory>

#include "platform/core/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widget.h"

namespace tr {

/// Shows a picture made at run time (a downloaded advert picture, a render), tinted by the
/// widget's colour. Without a picture it draws nothing.
class UiTexture : public Widget {
public:
    const std::shared_ptr<const Image>& GetImage() const { return image_; }
    void SetImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
    /// Part of the picture shown, as fractions (0..1) of its width and height from the bottom-left.
    const UiRect& UvRect() const { return uvRect_; }
    void SetUvRect(const UiRect& uv) { uvRect_ = uv; }
    /// Sets the size to the picture's size in pixels.
    void MakePixelPerfect();

    void Fill(UiMesh& mesh, const UiFillContext& context) override;

private:
    std::shared_ptr<const Image> image_;
    UiRect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace tr
