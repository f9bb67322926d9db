// Caustics: the gathered light, softened over its four neighbours by half
// its defocus amount; alpha kept.
uniform sampler2DRect ImageWithAlphaMask;

float defocusOf(float a) { return a < 0.0 ? -a - 1.0 : a; }

void main()
{
    vec4 centre = texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st);
    float k = clamp(defocusOf(centre.a) * 0.1, 0.0, 0.5);
    vec3 around = texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st + vec2(1.0, 0.0)).rgb +
                  texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st - vec2(1.0, 0.0)).rgb +
                  texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st + vec2(0.0, 1.0)).rgb +
                  texture2DRect(ImageWithAlphaMask, gl_TexCoord[0].st - vec2(0.0, 1.0)).rgb;
    gl_FragColor = vec4(mix(centre.rgb, around * 0.25, k), centre.a);
}
