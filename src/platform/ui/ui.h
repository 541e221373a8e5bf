// The interface module: canvas, rect transforms, images, labels, buttons and pointer events.
#pragma once

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
