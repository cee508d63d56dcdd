#pragma once

class QApplication;

/// Applies the program's light theme "Aqua Light Slate" to every window: the Fusion style with a light
/// palette, slate-blue selection and link colours, and a Tahoma-like 8 pt dialog font.
void ApplyAquaLightSlate(QApplication &app);
