// Caustics: a horizontal blur of ImageWithAlphaMask by each pixel's
// defocus amount (alpha, negative under the shadow); alpha kept.
uniform sampler2DRect ImageWithAlphaMask;

float defocusOf(float a) { return a < 0.0 ? -a - 1.0 : a; }

void main()
{
    vec4 centre = texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st);
    float step = defocusOf(centre.a) * 0.5;
    vec3 sum = vec3(0.0);
    for (int i = -4; i <= 4; ++i)
        sum += texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st + vec2(step * float(i), 0.0)).rgb;
    gl_FragColor = vec4(sum / 9.0, centre.a);
}
