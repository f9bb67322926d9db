// Bloom, second half: the vertical Gaussian blur of the first half.
uniform sampler2DRect ImageBlurredHor;

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = -8; i <= 8; ++i) {
        float w = exp(-float(i * i) / 18.0);
        sum += w * texture2DRect(ImageBlurredHor, p + vec2(0.0, float(i))).rgb;
        total += w;
    }
    gl_FragColor = vec4(sum / total, 1.0);
}
