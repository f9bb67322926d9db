// Caustics: the last blur, of ImageBlurredHor along (BlurDirX, BlurDirY);
// its alpha becomes the weight of the surrounding light (0.2 in the
// stone's shadow, 1 elsewhere).
uniform sampler2DRect ImageBlurredHor;
uniform float BlurDirX;
uniform float BlurDirY;

float defocusOf(float a) { return a < 0.0 ? -a - 1.0 : a; }

void main()
{
    vec4 centre = texture2DRect(ImageBlurredHor, gl_TexCoord[0].st);
    vec2 step = vec2(BlurDirX, BlurDirY) * defocusOf(centre.a) * 0.5;
    vec3 sum = vec3(0.0);
    for (int i = -4; i <= 4; ++i)
        sum += texture2DRect(ImageBlurredHor, gl_TexCoord[0].st + step * float(i)).rgb;
    gl_FragColor = vec4(sum / 9.0, centre.a < 0.0 ? 0.2 : 1.0);
}
