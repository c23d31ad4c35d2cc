#pragma once

// Every kind of tween, for code that uses several.
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenColor.h"
#include "platform/ui/TweenFill.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
