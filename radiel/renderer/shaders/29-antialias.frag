// Edge smoothing of the displayed image: where the luminance changes
// sharply across a pixel it is blended with its four neighbours.
uniform sampler2DRect AAImage;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// A neighbour; outside the image (the transparent border) the pixel itself.
vec3 near(vec2 p, vec3 c)
{
    vec4 s = texture2DRect(AAImage, p);
    return mix(c, s.rgb, s.a);
}

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec3 c = texture2DRect(AAImage, p).rgb;
    vec3 n = near(p + vec2(0.0, 1.0), c);
    vec3 s = near(p - vec2(0.0, 1.0), c);
    vec3 e = near(p + vec2(1.0, 0.0), c);
    vec3 w = near(p - vec2(1.0, 0.0), c);
    float l = luma(c);
    float contrast = max(max(abs(luma(n) - l), abs(luma(s) - l)), max(abs(luma(e) - l), abs(luma(w) - l)));
    float k = smoothstep(0.1, 0.4, contrast) * 0.5;
    gl_FragColor = vec4(mix(c, (n + s + e + w) * 0.25, k), 1.0);
}
