// Store source 26: an inclusion face with its photograph. As source 25,
// the photograph's colour and alpha multiplying the face's.
uniform sampler2D TexSrc;
uniform sampler2DRect TexDst;
uniform vec3 vBaseColor;
uniform float fDefocusAlpha;

void main()
{
    vec4 photo = texture2D(TexSrc, gl_TexCoord[0].st);
    vec4 destination = texture2DRect(TexDst, gl_TexCoord[0].pq);
    float a = clamp(photo.a * gl_Color.a * fDefocusAlpha, 0.0, 1.0);
    vec3 colour = photo.rgb * gl_Color.rgb * vBaseColor;
    gl_FragColor = vec4(mix(destination.rgb, colour, a), max(destination.a, a));
}
