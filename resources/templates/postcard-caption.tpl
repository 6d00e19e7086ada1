format=PG1
name=Postcard with a caption
style=fixed
size=300,200
color=245,240,230
element=Photo Rect 10 10 280 150 Fill
element=Text Rect 10 165 280 25
