// A fragment stage whose program is not written yet: transparent black.
void main()
{
    gl_FragColor = vec4(0.0);
}
