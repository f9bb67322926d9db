#pragma once
// The scene-progress bar's pass over a drawn OpenGL frame, after every
// other drawing of the view: the tools of the progress layer draw through
// a 2D context whose polygon fills blend into the frame.

class ISceneContext;
class SceneManager;

// width, height: the view's client size. Nothing without a manager.
void DrawProgressPass(SceneManager* manager, ISceneContext* context, int width, int height);
