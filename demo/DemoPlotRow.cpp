// Plotted shapes: with "plotrow=1" a row across the bottom of the frame of the
// shapes the game's effect helpers write (a turned square and a rectangle
// textured with the checker, a decal lying on a slope, a ribbon chasing round
// a ring), seen from the origin along +z, drawn over everything else.
#include "demo/DemoPlotRow.h"

#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFEnvVars.h"

DemoPlotHooks demoPlotHooks = {nullptr};

namespace {
bool shown = false;
DemoPlotRow row;

void plotRowStart() { shown = feEnvGetInt("plotrow", nullptr, 0) == 1; }

void plotRowRender() {
  if (!shown || !demoPlotHooks.plot) return;
  _TBTexture* checker = demoTexture("checker");
  if (!checker) return;
  // The shapes face the view they are plotted in: the flat states' identity view.
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  row = DemoPlotRow{};
  demoPlotHooks.plot(&row, demoFrame);
  bdSetRenderState(BDRENDERSTATE_TEXTUREBYVERTEX, 1, 0);
  bdSetTexture(0, checker);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, row.turnedSquare, 4);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, row.rectangle, 4);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, row.decal, 4);
  bdSetTexture(0, nullptr);
  if (row.ribbonVertices > 0) bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, row.ribbon, row.ribbonVertices);
}
}  // namespace

extern const DemoSection demoPlotRowSection = {"plot row", plotRowStart, nullptr, plotRowRender, nullptr};
