// Caustics: the shadow image (green 1 where the stone's shadow lies, alpha
// its defocus amount) becomes no added light and, in alpha, the shadow
// mark -(1 + amount); elsewhere nothing. The light's colour scales the
// light the shadow withholds, which is none of the added light.
uniform sampler2DRect ImageWithAlphaMask;
uniform float LightSourceColorRed;
uniform float LightSourceColorGreen;
uniform float LightSourceColorBlue;

void main()
{
    vec4 t = texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st);
    vec3 light = vec3(LightSourceColorRed, LightSourceColorGreen, LightSourceColorBlue);
    bool shadow = t.g > 0.5;
    gl_FragColor = shadow ? vec4(light * 0.0, -(1.0 + max(t.a, 0.0))) : vec4(0.0);
}
