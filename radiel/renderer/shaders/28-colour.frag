// Store source 28: the colour program. Turns the HDR image into display
// colours: the exposure (NormPower) scales it, the result is held to
// [0, 1] and, unless the host asks for its own output mode (FLAG_0), the
// host's gamma (fExtGamma; 0 or less: none) is applied. The constants
// ltr_*, iltr_*, vx, vy and vz stand in front of this text.
uniform sampler2DRect HDRImage;
uniform float NormPower;
#ifndef FLAG_0
uniform float fExtGamma;
#endif

void main()
{
    vec3 c = clamp(texture2DRect(HDRImage, gl_TexCoord[0].st).rgb * NormPower, 0.0, 1.0);
#ifndef FLAG_0
    if (fExtGamma > 0.0)
        c = pow(c, vec3(fExtGamma));
#endif
    gl_FragColor = vec4(c, 1.0);
}
