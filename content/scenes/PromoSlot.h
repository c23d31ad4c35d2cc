#pragma once

namespace tr {

class UiTexture;

/// Makes `picture` a cross-promotion slot: it shows the advert of catalogue file 0, `slot` (1 square,
/// 2 tall) at `offset` once its picture is ready, and a tap on it opens the advertised game's page.
void MakePromoSlot(UiTexture& picture, int slot, int offset);

}  // namespace tr
