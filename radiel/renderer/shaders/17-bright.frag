// Bloom source: what lies above display white after the exposure, read
// from the supersampled scene (coordinates already scaled).
uniform sampler2DRect RenderedImage;
uniform float NormPower;

void main()
{
    vec3 c = texture2DRect(RenderedImage, gl_TexCoord[0].st).rgb;
    float k = max(NormPower, 1e-6);
    gl_FragColor = vec4(max(c * k - 1.0, 0.0) / k, 1.0);
}
