format=PG1
name=Diamond
style=fixed
size=300,300
color=20,20,30
element=Photo Rect 150 0 300 150 Corner 0 150
