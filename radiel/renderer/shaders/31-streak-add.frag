// The streak-add pass: the image-size streaks added onto the supersampled
// scene. The pass covers the scene at ssAACoefficient pixels per streak
// pixel, so each fragment reads the streak pixel under it.
uniform sampler2DRect RenderedImage;
uniform float ssAACoefficient;

void main()
{
    vec2 at = gl_FragCoord.xy / max(ssAACoefficient, 1.0);
    gl_FragColor = vec4(texture2DRect(RenderedImage, at).rgb, 0.0);
}
