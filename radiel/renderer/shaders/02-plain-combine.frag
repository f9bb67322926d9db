// The HDR image without bloom: the supersampled scene at the image size.
uniform sampler2DRect RenderedImage;
uniform sampler2DRect BlurredImage;
uniform float Scaling;

void main()
{
    gl_FragColor = vec4(texture2DRect(RenderedImage, gl_TexCoord[0].st * Scaling).rgb, 1.0);
}
