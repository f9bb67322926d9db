// Caustics: the softened image back into target 1. Without the blur passes
// this is the last pass, and its alpha becomes the weight of the
// surrounding light (0.2 in the stone's shadow, 1 elsewhere).
uniform sampler2DRect ImageBlurredHor;
uniform float IsBlurOn;

void main()
{
    vec4 t = texture2DRect(ImageBlurredHor, gl_TexCoord[0].st);
    float weight = t.a < 0.0 ? 0.2 : 1.0;
    gl_FragColor = vec4(t.rgb, IsBlurOn > 0.5 ? t.a : weight);
}
