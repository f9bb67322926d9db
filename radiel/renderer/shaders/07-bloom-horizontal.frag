// Bloom, first half: a horizontal Gaussian blur of the bright parts.
uniform sampler2DRect ImageWithAlphaMask;

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = -8; i <= 8; ++i) {
        float w = exp(-float(i * i) / 18.0);
        sum += w * texture2DRect(ImageWithAlphaMask, p + vec2(float(i), 0.0)).rgb;
        total += w;
    }
    gl_FragColor = vec4(sum / total, 1.0);
}
