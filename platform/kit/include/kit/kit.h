// The editor kit in one include.
#pragma once

#include "kit/backend.h"
#include "kit/bitmap.h"
#include "kit/draw_context.h"
#include "kit/frame.h"
#include "kit/headless_backend.h"
#include "kit/horizontal_switch.h"
#include "kit/knob.h"
#include "kit/on_off_button.h"
#include "kit/option_menu.h"
#include "kit/param_display.h"
#include "kit/rocker_switch.h"
#include "kit/text_edit.h"
#include "kit/view.h"
