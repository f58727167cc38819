// The module's resources as data: the compiled blob (VL3D_RSRC_BLOB, set by the
// build) in the section ".vl3d_rsrc", which the host reads from the module file
// before it loads the module. "R" keeps the section through --gc-sections; the
// hidden symbols give a static link something to pull the object in by.
        .section .vl3d_rsrc,"aR",@progbits
        .balign 8
        .globl  vl3d_rsrc_begin
        .hidden vl3d_rsrc_begin
        .type   vl3d_rsrc_begin,@object
vl3d_rsrc_begin:
        .incbin VL3D_RSRC_BLOB
        .globl  vl3d_rsrc_end
        .hidden vl3d_rsrc_end
vl3d_rsrc_end:
        .size   vl3d_rsrc_begin, vl3d_rsrc_end - vl3d_rsrc_begin

        .section .note.GNU-stack,"",@progbits
