// The HDR image: the supersampled scene at the image size (the linear
// filter averages the texels around the scaled coordinate) plus the bloom.
uniform sampler2DRect RenderedImage;
uniform sampler2DRect BlurredImage;
uniform float Scaling;

void main()
{
    vec2 p = gl_TexCoord[0].st;
    vec3 scene = texture2DRect(RenderedImage, p * Scaling).rgb;
    gl_FragColor = vec4(scene + texture2DRect(BlurredImage, p).rgb, 1.0);
}
