// Store source 25: an inclusion face without a photograph. The face colour
// times the base colour, laid over the working copy's pixel with the face's
// alpha times the defocus alpha; the coverage goes to alpha.
uniform sampler2DRect TexDst;
uniform vec3 vBaseColor;
uniform float fDefocusAlpha;

void main()
{
    vec4 destination = texture2DRect(TexDst, gl_TexCoord[0].pq);
    float a = clamp(gl_Color.a * fDefocusAlpha, 0.0, 1.0);
    vec3 colour = gl_Color.rgb * vBaseColor;
    gl_FragColor = vec4(mix(destination.rgb, colour, a), max(destination.a, a));
}
