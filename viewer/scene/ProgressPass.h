#pragma once
// The scene-progress bar's pass over a drawn OpenGL frame, after every
// other drawing of the view: the tools of the progress layer draw through
// a 2D context whose polygon fills blend into the frame.

class CSceneContext;
class SceneManager;

// width, height: the view's client size, which the pass gives the tools as
// the viewport of a 3D context (over a photo too). Nothing without a
// manager.
void DrawProgressPass(SceneManager* manager, CSceneContext& context, int width, int height);
