// The HDR image as 03, the scene averaged over its Scaling x Scaling texels
// one by one (for devices whose filtering of half floats is coarse).
uniform sampler2DRect RenderedImage;
uniform sampler2DRect BlurredImage;
uniform float Scaling;

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec2 corner = floor(p) * Scaling;
    int n = int(Scaling + 0.5);
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x < n && y < n)
                sum += texture2DRect(RenderedImage, corner + vec2(float(x) + 0.5, float(y) + 0.5)).rgb;
    gl_FragColor = vec4(sum / float(n * n) + texture2DRect(BlurredImage, p).rgb, 1.0);
}
