// What the effects lend the demo: its row of plotted shapes.
#pragma once

/// Fills the demo's plotting hook.
void gLendDemoPlotRow();
