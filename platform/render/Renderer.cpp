/*
 * Keeps one process-wide list of UI callbacks and walks a copy of it for each draw, calling them
 * in the order they were added.
 */
#include "platform/render/Renderer.h"

#include <utility>
#include <vector>

namespace tr {
namespace {
struct SourceSlot {
    int token;
    Renderer::UiSource source;
};
std::vector<SourceSlot>& Sources() {
    // Built on the first call, so a source can register during static initialisation of another
    // file.
    static std::vector<SourceSlot> sources;
    return sources;
}
// Counts up without reuse, so an old token does not match a later source.
int gNextToken = 1;
}  // namespace

int Renderer::AddUiSource(UiSource source) {
    const int token = gNextToken++;
    Sources().push_back({token, std::move(source)});
    return token;
}

void Renderer::RemoveUiSource(int token) {
    std::erase_if(Sources(), [token](const SourceSlot& slot) { return slot.token == token; });
}

void Renderer::ForEachUiList(const std::function<void(const UiDrawList&)>& visit) {
    // A copy: a source may remove itself while the frame is drawn.
    const std::vector<SourceSlot> sources = Sources();
    for (const SourceSlot& slot : sources) {
        if (!slot.source) continue;
        if (const UiDrawList* list = slot.source()) visit(*list);
    }
}

}  // namespace tr
