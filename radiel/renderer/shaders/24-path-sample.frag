// Store source 24: a light path drawn on the sphere in the dispersion
// modes: the sample's share of white light (RGBtry) as its RGB (RGBi),
// weighted by Alpha.
uniform float Alpha;
uniform vec3 RGBtry;
uniform vec3 RGBi;

void main()
{
    gl_FragColor = vec4(dot(vec3(1.0), RGBtry) * RGBi * Alpha, Alpha);
}
